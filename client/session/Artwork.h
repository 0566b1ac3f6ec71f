#pragma once
// The program's own pictures, drawn rather than shipped: the splash, the
// strips at the top of the start-up dialogs and the application icon.
#include <QIcon>
#include <QPixmap>

namespace Artwork {

// Garments on hangers over a dark gradient with the name "durora".
QPixmap splash(const QSize &size);
QPixmap strip(const QSize &size);
QIcon applicationIcon();

}  // namespace Artwork
