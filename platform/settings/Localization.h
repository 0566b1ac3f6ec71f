#pragma once
// The language of both programs: the locale dates and numbers follow (the
// setting "client/locale", Chinese by default) and Qt's own translations for
// it, so the dialogs Qt draws (file dialogs, their questions, the print
// preview) speak as the rest of the interface does.
#include <QString>

class QCoreApplication;

namespace Localization {

// "zh_CN" unless the settings name another locale.
QString localeName();
// Makes the locale the default and installs Qt's translations for it, where
// the translations package is installed. False when none could be loaded.
bool install(QCoreApplication &app);

}  // namespace Localization
