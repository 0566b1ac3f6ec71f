#include "platform/settings/Localization.h"

#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Localization {

QString localeName() { return Settings().value(QStringLiteral("client/locale"), QStringLiteral("zh_CN")).toString(); }

bool install(QCoreApplication &app)
{
    const QLocale locale(localeName());
    QLocale::setDefault(locale);
    // Owned by the application, so it lives as long as the texts are used.
    auto *qtTexts = new QTranslator(&app);
    if (!qtTexts->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtTexts;
        return false;
    }
    return QCoreApplication::installTranslator(qtTexts);
}

}  // namespace Localization
