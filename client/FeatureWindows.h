#pragma once
// The composition root of tradedesk's windows: every feature registers its
// finished business windows here, so the frame knows none of them.
void registerFeatureWindows();
