// Command line, settings, start-up and the normal end.
#pragma once
#include <cstdint>
#include <string>

extern int16_t journaling;
extern int16_t eof_mark;
extern int16_t backup_copies;
extern int16_t initial_line;
extern const char* version_string;
extern int16_t running;
// Whether start-up has brought the terminal up (a fatal error of the
// command line comes before it).
extern int16_t terminal_ready;

// The line shown on the message line when the editor is ready for keys.
constexpr const char* NOTICE_LINE = "F2 or F1 H: help   F12 or F1 X: save and leave   F1 Q: quit without saving";
constexpr const char* VERSION = "2.0(84)";

// name prefixed by the value of LUMO when set, whatever its length.
std::string locate_editor_file(const char* name);
// Reads the switches and file names; fatal errors end the program.
void parse_command_line(int argc, char** argv);
void run_editor();
void release_buffers();
// Gives the store and the platform what they call upwards (progress, fatal
// errors, the emergency end's release).  Done first at start-up.
void connect_layers();
// The whole program from the command line to the end; returns the exit status.
int editor_main(int argc, char** argv);

// Every global of the editor back to its state before start-up.  For tests.
void reset_editor_state();
void reset_control_state();
