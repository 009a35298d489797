// SPDX-License-Identifier: GPL-3.0-or-later
// The application's reverse-DNS id: the launcher's and the metainfo's file names, the icon's
// name, the window's desktop-file name and the name the session services know us by.
#pragma once

inline constexpr const char* kApplicationId = "org.tavrin.TavrinTuner";
