#pragma once
// Adds the finished report windows to the registry.
void registerReportWindows();
