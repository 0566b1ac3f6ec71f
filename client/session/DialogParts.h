#pragma once
// The pieces the start-up dialogs share: the picture strip at the top and
// the bottom strip with its separator line and the buttons "确定"/"取消".
class QBoxLayout;
class QPushButton;
class QWidget;

namespace DialogParts {

void addStrip(QBoxLayout *layout, QWidget *dialog, int width, int height);
struct Buttons {
    QPushButton *ok;
    QPushButton *cancel;
};
// "确定" is the default button; "取消" rejects the dialog.
Buttons addButtonStrip(QBoxLayout *layout, QWidget *dialog, int height = 34);
// Puts a small window over the middle of the program's main window (the
// outermost window it belongs to), or of the screen when it has none.
void centreOnMainWindow(QWidget *window);

}  // namespace DialogParts
