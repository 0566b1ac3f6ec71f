#pragma once
// Application-wide look of tradedesk: names, icon, style and the mapping of
// the font "宋体" the windows ask for to the installed CJK Song face.
class QApplication;

namespace ClientStyle {

void apply(QApplication &app);

}  // namespace ClientStyle
