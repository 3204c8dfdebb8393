// The class registrar and the kit's own registrations.
#include "platform/kit/registrar.h"

#include <map>

#include "platform/exception.h"
#include "platform/kit/l_control.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/l_view.h"
#include "platform/qd/port.h"

namespace {

// Keeps the table from class ID to creator and stream fields, which builders and CreateObject look
// up. Registry makes the map on first use and never deletes it, so it can be used at any time,
// even while statics are torn down. RegisterKitClasses fills in the base classes; registering an
// ID again replaces its entry. The field lists build on each other: views and controls copy the
// pane's list and append their own.
std::map<ClassIDT, ClassInfo>& Registry() {
  static auto* registry = new std::map<ClassIDT, ClassInfo>;
  return *registry;
}

// Each instance is a plain function that fits ClassCreatorFunc; the constructor of T does the
// reading.
template <typename T>
LPane* Make(LStream* stream) {
  return new T(stream);
}

}  // namespace

void URegistrar::RegisterClass(const ClassInfo& info) { Registry()[info.classID] = info; }

// The pointer stays good until Reset, since map entries do not move when others are added.
const ClassInfo* URegistrar::Find(ClassIDT classID) {
  auto it = Registry().find(classID);
  return it == Registry().end() ? nullptr : &it->second;
}

LPane* URegistrar::CreateObject(ClassIDT classID, LStream* stream) {
  const ClassInfo* info = Find(classID);
  // Thrown before anything is read from the stream.
  if (!info || !info->creator) throw LException(kQDErrNilPointer);
  return info->creator(stream);
}

void URegistrar::Reset() { Registry().clear(); }

// The order is the stream's layout, so a change here needs the same change in the constructor that
// reads it.
const std::vector<StreamField>& PaneStreamFields() {
  static const std::vector<StreamField> fields = {
      {"id", FieldType::kInt32, "-1"},    {"width", FieldType::kInt16, "0"},    {"height", FieldType::kInt16, "0"},
      {"visible", FieldType::kInt8, "1"}, {"enabled", FieldType::kInt8, "1"},   {"bindleft", FieldType::kInt8, "0"},
      {"bindtop", FieldType::kInt8, "0"}, {"bindright", FieldType::kInt8, "0"}, {"bindbottom", FieldType::kInt8, "0"},
      {"left", FieldType::kInt32, "0"},   {"top", FieldType::kInt32, "0"},      {"usercon", FieldType::kInt32, "0"},
      {"insuper", FieldType::kInt8, "1"},
  };
  return fields;
}

const std::vector<StreamField>& ViewStreamFields() {
  static const std::vector<StreamField> fields = [] {
    std::vector<StreamField> f = PaneStreamFields();
    f.insert(f.end(), {{"imagewidth", FieldType::kInt32, "0"},
                       {"imageheight", FieldType::kInt32, "0"},
                       {"scrollh", FieldType::kInt32, "0"},
                       {"scrollv", FieldType::kInt32, "0"},
                       {"scrollunith", FieldType::kInt32, "1"},
                       {"scrollunitv", FieldType::kInt32, "1"},
                       {"reconcile", FieldType::kInt16, "0"}});
    return f;
  }();
  return fields;
}

const std::vector<StreamField>& ControlStreamFields() {
  static const std::vector<StreamField> fields = [] {
    std::vector<StreamField> f = PaneStreamFields();
    f.insert(f.end(), {{"message", FieldType::kOSType, "0"},
                       {"value", FieldType::kInt32, "0"},
                       {"min", FieldType::kInt32, "0"},
                       {"max", FieldType::kInt32, "0"}});
    return f;
  }();
  return fields;
}

void RegisterKitClasses() {
  URegistrar::RegisterClass({FourCC("pane"), Make<LPane>, PaneStreamFields()});
  // Views get a default size of 0 by 0; the other two keep ClassInfo's 80 by 20.
  URegistrar::RegisterClass({FourCC("view"), Make<LView>, ViewStreamFields(), 0, 0});
  URegistrar::RegisterClass({FourCC("cntl"), Make<LControl>, ControlStreamFields()});
}
