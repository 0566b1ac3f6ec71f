#pragma once
// What a window hands the services that change data: the operator the last
// login proved. Without a login there is none, and the user is told so.
#include "engine/data/Dataset.h"

class DataModule;
class OperatorSession;
class QWidget;

namespace LoggedIn {

// nullptr, after a notice, when nobody has logged in.
const OperatorSession *operatorOf(const DataModule *dataModule, QWidget *parent);

// A dataset write guard: the write runs as the operator logged in when it
// happens, who needs the right of navigation item menuId; refused when
// nobody is logged in.
Dataset::WriteGuard rightGuard(const DataModule *dataModule, const QString &menuId);

}  // namespace LoggedIn
