/*
 * Builds the layout pieces shared by the start-up dialogs onto a caller's QBoxLayout. addStrip
 * puts the artwork on top, addButtonStrip ends the layout with a stretch, a separator and the
 * OK/Cancel row, and centreOnMainWindow places a finished window. The login and password windows
 * add the strips in that order to a vertical layout with zero margins and spacing.
 */
#include "client/session/DialogParts.h"

#include "client/session/Artwork.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace DialogParts {

void addStrip(QBoxLayout *layout, QWidget *dialog, int width, int height)
{
    // The label is parented to the dialog, so Qt deletes it with the dialog; the pixmap is made at
    // the given size and also scaled to the label.
    auto *picture = new QLabel(dialog);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setFixedHeight(height);
    picture->setPixmap(Artwork::strip(QSize(width, height)));
    picture->setScaledContents(true);
    layout->addWidget(picture);
}

Buttons addButtonStrip(QBoxLayout *layout, QWidget *dialog, int height)
{
    // Spare height of a fixed-size dialog goes here; otherwise the layout
    // spreads it around the picture and a light band shows above it.
    layout->addStretch(1);
    auto *line = new QFrame(dialog);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto *strip = new QWidget(dialog);
    strip->setFixedHeight(height);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 2, 8, 4);
    row->addStretch();
    Buttons b{new QPushButton(QStringLiteral("确定"), strip), new QPushButton(QStringLiteral("取消"), strip)};
    b.ok->setObjectName(QStringLiteral("okButton"));
    b.cancel->setObjectName(QStringLiteral("cancelButton"));
    b.ok->setDefault(true);
    row->addWidget(b.ok);
    row->addWidget(b.cancel);
    layout->addWidget(strip);
    // Only a real QDialog gets Cancel wired to reject; for any other widget the caller must
    // connect both buttons, and OK is always left to the caller.
    if (auto *d = qobject_cast<QDialog *>(dialog))
        QObject::connect(b.cancel, &QPushButton::clicked, d, &QDialog::reject);
    return b;
}

void centreOnMainWindow(QWidget *window)
{
    // Walks up the parent windows to the outermost one, so a dialog opened from another dialog
    // still centres over the main window.
    const QWidget *main = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    while (main && main->parentWidget())
        main = main->parentWidget()->window();
    QRect over = main ? main->frameGeometry() : QRect();
    // With no parent, or a parent without a size yet, it falls back to the available area of the
    // window's screen, then the primary screen; with no screen at all the window stays where it
    // is.
    if (over.isEmpty()) {
        const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        over = screen->availableGeometry();
    }
    QRect frame = window->frameGeometry();
    frame.moveCenter(over.center());
    window->move(frame.topLeft());
}

}  // namespace DialogParts
