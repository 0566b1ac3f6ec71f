#pragma once
// Adds the finished master-data windows to the registry.
void registerMasterDataWindows();
