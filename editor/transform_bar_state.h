// What the transform bar keeps between its actions: the texts of its
// position, size and angle fields, its "rel." box and the selection its
// frame was built from. The bar's widget shows these; the actions in
// editor/transform_bar.h read and write them.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace korvida {

struct TransformBarState {
    // The texts the bar opens with stand until the frame fills them.
    QString x = QStringLiteral("Text1");      // Text1, reference point X, mm
    QString y = QStringLiteral("Text2");      // Text2, reference point Y, mm
    QString width = QStringLiteral("Text3");  // Text3, mm
    QString height = QStringLiteral("Text4"); // Text4, mm
    QString angle = QStringLiteral("Text5");  // Text5, degrees
    bool relative = false;                    // Check5 "rel."
    // The selected slots in drawing order when the bar opened: an action
    // whose selection has changed since would move objects the frame was
    // never built from.
    std::vector<int32_t> selection;
};

} // namespace korvida
