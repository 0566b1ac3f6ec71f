#pragma once
// Business windows plug into the main window by navigation item key ("100"
// for "货品资料"). Items without a registered window stay disabled.
#include <QString>
#include <QStringList>
#include <functional>

class BusinessWindow;
class DataModule;
class QWidget;

struct WindowEntry {
    QString menuId;        // navigation key, "100"; empty for a window no item opens ("TForm15")
    QString objectName;    // "TForm5"
    bool needsSizeGroups;  // opening refuses while no size group exists
    std::function<BusinessWindow *(DataModule *dm, QWidget *parent)> create;
};

namespace WindowRegistry {

void add(const WindowEntry &entry);
const WindowEntry *find(const QString &menuId);
const WindowEntry *findByObjectName(const QString &objectName);
// Every registered window, by name, in the order of registration.
QStringList objectNames();

}  // namespace WindowRegistry
