#pragma once
// Adds the finished administration windows to the registry.
void registerAdminWindows();
