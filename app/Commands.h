// SPDX-License-Identifier: GPL-3.0-or-later
// The sub-commands of tavrin-tuner. Each takes the arguments after the program name, with
// argv[0] the command's own name, and returns the process exit status.
#pragma once

int runGui(int argc, char** argv);       // no sub-command: the tuner window
int runAnalyze(int argc, char** argv);   // analyze FILE
int runClassify(int argc, char** argv);  // classify FREQ...
int runListen(int argc, char** argv);    // listen (live, in the terminal)
int runDevices(int argc, char** argv);   // devices
int runTunings(int argc, char** argv);   // tunings
