// SPDX-License-Identifier: GPL-3.0-or-later
// Live capture and playback over PortAudio.
#pragma once
