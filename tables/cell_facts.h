// The facts CellValue asks about a stock, answered from the loaded market data: index stocks, the
// self-selected list, big orders, the average price and the trading minutes elapsed.
#pragma once

#include "tables/grid_columns.h"

const ICellFacts& TheCellFacts();
