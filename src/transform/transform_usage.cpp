// The transform command's usage text, in a file of its own: the command
// line's help prints it without linking the transformations themselves.
#include "transform/transform_command.h"

const char* const kTransformUsage =
    "  transform PROGRAM.prg (--to DIR | --same-folder) [--format F] [--suffix TEXT]\n"
    "            [--rename SUFFIX] FONT...\n"
    "                 apply the transformation program to every glyph of each FONT\n"
    "                 and write the result into DIR (or beside its source): F is\n"
    "                 0-9 or an extension (ttf, otf, pfb, pfa, kzd, suit, dfont;\n"
    "                 default: the source's), --suffix adds TEXT to the output\n"
    "                 file names,\n"
    "                 --rename adds SUFFIX to the family name; a source is never\n"
    "                 replaced\n";
