#pragma once
// Adds the finished purchase and sales windows to the registry.
void registerTradeWindows();
