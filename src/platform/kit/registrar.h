// The class registrar: kit classes known by a four-character class ID, each
// with the function that makes one from a stream and the list of fields it
// reads, in order, so that a builder can write a stream the class's
// constructor reads as written. An unknown class ID throws 'nilP'.
#pragma once

#include <string>
#include <vector>

#include "platform/kit/kit_types.h"

class LPane;
class LStream;

enum class FieldType {
  kInt8,
  kInt16,
  kInt32,
  kOSType,      // a message or code: 'abcd' or a number
  kPString,     // a length byte and text in the application encoding
  kLongText,    // a 32-bit length and UTF-8 text
  kStringText,  // a string key, written as the key's text (long text)
};

struct StreamField {
  const char* name;
  FieldType type;
  const char* defaultValue;
};

using ClassCreatorFunc = LPane* (*)(LStream* stream);

struct ClassInfo {
  ClassIDT classID = 0;
  ClassCreatorFunc creator = nullptr;
  std::vector<StreamField> fields;
  // The size a layout gives the pane when it says none (0 for stretchy
  // containers); panes with a title grow to fit it.
  int16_t defaultWidth = 80;
  int16_t defaultHeight = 20;
  int16_t titlePadding = -1;  // extra width around the title; -1: size ignores the title
};

class URegistrar {
 public:
  static void RegisterClass(const ClassInfo& info);
  static const ClassInfo* Find(ClassIDT classID);
  // Makes a pane of the class from the stream.
  static LPane* CreateObject(ClassIDT classID, LStream* stream);
  static void Reset();
};

// The fields every pane reads first, then those of views and controls.
const std::vector<StreamField>& PaneStreamFields();
const std::vector<StreamField>& ViewStreamFields();
const std::vector<StreamField>& ControlStreamFields();
// Registers the kit's own classes ('pane', 'view', 'cntl').
void RegisterKitClasses();
