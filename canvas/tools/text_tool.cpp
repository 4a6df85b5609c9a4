// The text tool's box and the dialog's opening.
#include "canvas/tools/text_tool.h"

namespace korvida {

void TextTool::move(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (e.edit_mode != EditMode::TextBox || ev.button != PointerEvent::kLeft)
        return;
    // The box from the press to the last move goes off, the one to the
    // cursor comes on.
    if (box_shown_)
        env_.port.draw_rubber_band(e.press_pixel, e.last_mouse_pixel);
    env_.port.draw_rubber_band(e.press_pixel, ev.pixel);
    box_shown_ = true;
}

void TextTool::open_dialog(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (box_shown_)
        env_.port.draw_rubber_band(e.press_pixel, e.last_mouse_pixel);
    box_shown_ = false;
    const IntPoint p = e.press_pixel;
    // The top left corner, whichever way the box was dragged.
    const IntPoint corner {ev.pixel.x > p.x ? p.x : ev.pixel.x, ev.pixel.y > p.y ? p.y : ev.pixel.y};
    env_.port.take_effect(TextBoxPlaced {corner});
    env_.port.refresh_picture();
}

void TextTool::release(const PointerEvent& ev)
{
    // A click on the press pixel went to the selection, which ended the tool.
    if (env_.editor().edit_mode != EditMode::TextBox)
        return;
    open_dialog(ev);
}

bool TextTool::right_release(const PointerEvent& ev)
{
    if (env_.editor().edit_mode == EditMode::TextBox)
        open_dialog(ev);
    return false;
}

void TextTool::middle_release(const PointerEvent& ev)
{
    if (env_.editor().edit_mode == EditMode::TextBox)
        open_dialog(ev);
}

void TextTool::redraw(const PointerEvent&)
{
    // The redraw cleared the canvas: no box is on it any more.
    box_shown_ = false;
    env_.port.take_effect(TextPreview {});
}

} // namespace korvida
