#pragma once
// The name of the machine the program runs on, in UTF-8: gethostname on
// Linux, the DNS host name of GetComputerNameExW on Windows. Empty when
// the system does not say.
#include <string>

std::string HostName();
