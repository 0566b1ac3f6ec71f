/*
 * Configures the running QApplication in one call: its application and organization names, the
 * default window icon, a substitution for a requested CJK font, and the Fusion style when it is
 * available.
 */
#include "client/session/ClientStyle.h"

#include "client/session/Artwork.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace ClientStyle {

void apply(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("tradedesk"));
    QApplication::setOrganizationName(QStringLiteral("durora"));
    QApplication::setWindowIcon(Artwork::applicationIcon());
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
    // QStyleFactory::create returns null when no style of that name exists, and the platform's
    // default style is then kept.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
}

}  // namespace ClientStyle
