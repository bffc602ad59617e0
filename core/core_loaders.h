// Connects the loaders of the market data to each other: the stock table drives base data, blocks,
// capital changes and marks through its seams, and the caches and bar files call each other the same
// way. The application calls this once at start-up, before the stock table is created.
#pragma once

void InstallCoreLoaders();
