#pragma once
// Adds the finished payment and receipt windows to the registry.
void registerSettlementWindows();
