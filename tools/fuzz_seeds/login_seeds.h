// The seeds of the login fuzz targets (login_answers, answer_store), from a whole login against the
// stand-in quote host.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using SeedWriter = std::function<void(const char* target, const std::string& name, const std::vector<uint8_t>& bytes)>;

// false when the login did not go through (nothing is written then).
bool LoginSeeds(const SeedWriter& seed);
