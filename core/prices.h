// Price decimals, integer price scaling, average price and the warrant figures.
#pragma once

#include "core/records.h"

int GetPriceDecimals(const STOCKRECORD* stock);

// Integer prices of host answers and pushes: thousandths, ten-thousandths for class-4 stocks and
// unit code 4, hundred-thousandths for unit code 5.
float ScalePrice(long long value, const STOCKRECORD* stock, int unitCode);
long long PriceToInt(float price, const STOCKRECORD* stock, int unitCode);

float GetStockAvgPrice(const STOCKRECORD* stock, const QUOTERECORD* quote);
void ResetLastPrice(const STOCKRECORD* stock);

int GetWarrantSide(const STOCKRECORD* stock);
const STOCKRECORD* GetWarrantUnderlying(const STOCKRECORD* stock);
void CalcWarrantIndicators(const STOCKRECORD* warrant, const QUOTERECORD* quote, float* leverage, float* intrinsic,
                           float* premium);
