#pragma once
// What the main window takes from intake: the commands that fill the job list.
#include "intake/add_commands.h"
