#pragma once

// This process's resident memory and CPU time (all threads, children excluded).
struct ProcessSample {
    long long rssKb = 0;
    double cpuSeconds = 0;

    static ProcessSample now();
};

// Prints "<resident kB> <CPU seconds>" of this process one minute from now, the CPU time
// counted over that minute, then quits the application.
void reportNextMinuteAndQuit();
