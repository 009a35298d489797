// SPDX-License-Identifier: GPL-3.0-or-later
// The widgets' services over the real platform: the shared listener's input level, the
// process's sound player, the reference sounds from the assets directory.
#pragma once

// Installs them as WidgetServices::shared(); call once at start-up, before the first string
// widget is made. The services live for the whole process.
void installPlatformWidgetServices();
