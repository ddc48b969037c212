#pragma once
// Which local TCP ports accept a connection, found all at once.
#include <vector>

// The ports of the list on 127.0.0.1 that accepted a connection within
// waitMs, in the list's order. Every attempt starts at once without blocking
// and the wait is shared, so a refused port (about a second on Windows) costs
// no more than the wait. The connections are closed again at once.
std::vector<int> ListeningLocalPorts(const std::vector<int>& ports, int waitMs);
