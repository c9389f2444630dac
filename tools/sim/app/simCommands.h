// The subcommands of chirolux-sim. Each takes the arguments that follow its
// name and the process's stop signal, and returns the exit code.
#ifndef SIMCOMMANDS_H
#define SIMCOMMANDS_H

#include <QStringList>

class simStopSignal;

// Sends the datagrams of a scenario at a steady rate.
int simSendCommand(const QStringList& arguments, simStopSignal& stop);
// Stores the datagrams arriving on a port with their arrival times.
int simRecordCommand(const QStringList& arguments, simStopSignal& stop);
// Sends a recording again with its timing, never two datagrams closer than
// minimumReplayIntervalUs.
constexpr long long minimumReplayIntervalUs = 1000;
int simReplayCommand(const QStringList& arguments, simStopSignal& stop);
// Prints and checks the tactile feedback commands sent to the controller.
int simControllerCommand(const QStringList& arguments, simStopSignal& stop);
// Measures the time from a frame to the tactile feedback command it causes.
int simLatencyCommand(const QStringList& arguments, simStopSignal& stop);
// Writes a recording as a CSV table.
int simExportCommand(const QStringList& arguments, simStopSignal& stop);

#endif // SIMCOMMANDS_H
