#pragma once
// The document services refuse with the kind's own text, so that a window
// shows a refusal as a notice and a database failure as an error.
#include "platform/db/DbError.h"

namespace DocumentRefusal {

inline db::Result refuse(const QString &text) { return db::Result::refused(text); }
inline bool isRefusal(const db::Result &result) { return result.isRefused(); }

}  // namespace DocumentRefusal
