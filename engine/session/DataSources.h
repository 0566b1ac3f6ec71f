#pragma once
// The data sources "Qelna" (the catalogue) and "Zorvik" (the chosen account
// set), rewritten in the settings at every start. They name this computer as
// server and the database login of the settings ("sa" by default).
#include <QString>

struct Session;

namespace DataSources {

inline const QString Catalogue = QStringLiteral("Qelna");
inline const QString AccountSet = QStringLiteral("Zorvik");
inline const QString CatalogueDatabase = QStringLiteral("system");

// Computer name, version text and the folder of the database drivers.
void readMachine(Session &session);
// False when the settings cannot be written ("增加ODBC数据源失败").
bool registerCatalogue(const Session &session);
bool registerAccountSet(const Session &session);

QString failedText();  // "增加ODBC数据源失败"

}  // namespace DataSources
