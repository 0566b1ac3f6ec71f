#pragma once
// Adds the finished warehouse windows to the registry.
void registerWarehouseWindows();
