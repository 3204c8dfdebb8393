/* Loaded by the command line (see autohint_library.cpp), which does not
 * link the Python runtime, before psautohint's compiled module, whose
 * hinting functions it calls directly. The module is bound at load time
 * (BIND_NOW), so every runtime name it uses must be found then, although
 * only its Python entry point and the callbacks that entry point installs
 * use them; the command line calls neither. Loading the real runtime for
 * those names costs more than the hinting of a whole font (its tens of
 * thousands of relocations); these stand-ins cost nothing.
 *
 * Each function stops the program with a message should it ever be
 * called: a module that used the runtime from its hinting functions must
 * not run on a stand-in. A module that names anything else fails to load
 * here, and the caller loads the real runtime instead. */
#include <stdio.h>
#include <stdlib.h>

static void Called(const char* name) {
  fprintf(stderr, "veltrax: the hinter called the Python runtime (%s) outside an interpreter\n", name);
  abort();
}

#define STAND_IN(name) \
  void name(void);     \
  void name(void) { Called(#name); }

STAND_IN(PyBytes_AsString)
STAND_IN(PyBytes_FromStringAndSize)
STAND_IN(PyErr_NewException)
STAND_IN(PyErr_NoMemory)
STAND_IN(PyErr_SetString)
STAND_IN(PyImport_ImportModule)
STAND_IN(PyMem_RawCalloc)
STAND_IN(PyMem_RawFree)
STAND_IN(PyMem_RawRealloc)
STAND_IN(PyModule_AddObject)
STAND_IN(PyModule_AddStringConstant)
STAND_IN(PyModule_Create2)
STAND_IN(PyTuple_New)
STAND_IN(_PyArg_ParseTuple_SizeT)
STAND_IN(_PyObject_CallMethod_SizeT)
STAND_IN(_Py_Dealloc)

/* The objects the module names: their addresses only (the type objects)
 * or a null exception. */
char PyBytes_Type[512];
char PyTuple_Type[512];
void* PyExc_TypeError;
void* PyExc_ValueError;
