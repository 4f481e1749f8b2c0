// Standard input, output and error made sure to exist before the program opens anything.
#pragma once

namespace ktx {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file or pipe the
// program opens later takes its place (a pipe on 0 would be read as the keyboard). A closed
// standard input so reads as an empty one.
void open_missing_standard_descriptors();

// Both standard input and standard output are terminals: someone sits at the dialogue.
bool standard_input_and_output_are_terminals();

// Standard output is a terminal: binary output there would be shown, not kept.
bool standard_output_is_terminal();

// PATH names a regular file (through any links), as a font or data file must be.
bool is_regular_file(const char* path);

}  // namespace ktx
