// Toolbar widgets bound to the toolbar state: each button's pressed, enabled
// and shown flags and its image come from the state and follow every change
// of it; a click is reported by button number and changes nothing by itself.
#pragma once

#include <QToolBar>
#include <functional>
#include <vector>

#include "state/toolbar_state.h"

class QAction;

namespace korvida {

class BoundToolbar : public QToolBar {
    Q_OBJECT
public:
    // icon: the picture of an image number (null: a numbered square).
    BoundToolbar(const QString& name, ToolbarState& state, Qt::Orientation orientation, QWidget* parent,
                 std::function<QIcon(int image)> icon = {});
    ~BoundToolbar() override;

    ToolbarState& state() { return state_; }
    // The action and the tool button of button number n (1-based).
    QAction* action(int number) const;
    QWidget* button_widget(int number) const;
    // Where button n lies inside the toolbar, in pixels.
    QRect button_rect(int number) const;

    // Shows the state again.
    void refresh();

signals:
    void buttonClicked(int number);

private:
    ToolbarState& state_;
    std::function<QIcon(int)> icon_;
    std::vector<QAction*> actions_; // index number - 1
    std::vector<int> images_;       // the image each action shows
};

// The picture of an image number that has no drawing: a plain square with the
// number, so that a button never goes blank.
QIcon numbered_icon(int image, const QColor& back = QColor(192, 192, 192));

} // namespace korvida
