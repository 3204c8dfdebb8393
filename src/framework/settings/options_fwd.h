// The preference record by name only, with its built-in defaults: what a
// header needs to take the record as a parameter (defaulting to the
// built-in values) without the whole field list.
#pragma once

class OPTIONS;

// The built-in defaults (options.h).
const OPTIONS& DefaultOptions();
