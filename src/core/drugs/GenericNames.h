// SPDX-License-Identifier: LicenseRef-Proprietary
#pragma once

#include <array>

// The generic (active-ingredient) names offered as completions by the catalogue editor: upper case
// but for a few entries, sorted as words with hyphens ignored, repeats kept as the list has always
// held them.
constexpr int BuiltInGenericNameCount = 1857;
extern const std::array<const char *, BuiltInGenericNameCount> BuiltInGenericNames;
