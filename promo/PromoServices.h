// SPDX-License-Identifier: GPL-3.0-or-later
// What the package views and the promotional controllers reach outside themselves: the link
// opener and the analytics recorder. Either may be missing (nothing is opened or recorded).
#pragma once

class AnalyticsRecorder;
class UrlOpener;

struct PromoServices {
    UrlOpener* urlOpener = nullptr;
    AnalyticsRecorder* recorder = nullptr;
};
