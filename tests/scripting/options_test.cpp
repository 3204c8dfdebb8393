// The preferences as script attributes: the conversions of each kind of
// field, write-only fields, refused names and values, the custom
// dictionary, and Init.
#include "framework/settings/options.h"

#include <gtest/gtest.h>

#include <cstring>

#include "script_env.h"
#include "scripting/vx_options.h"

namespace {

using vxtest::RunTable;
using vxtest::Snippet;

class OptionsType : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = AfxGetOptions();
    AfxSetOptions(&record_);
    vxtest::EnsureScripting();
  }
  void TearDown() override {
    AfxSetOptions(previous_);
    vx::script::VX_Options::ChangedHook() = nullptr;
  }
  OPTIONS record_;
  OPTIONS* previous_ = nullptr;
};

TEST_F(OptionsType, KindsOfFields) {
  RunTable({
      {"o2 = Options(1, 'x', None); (repr(options), repr(o2), o2 is options)", "ok"},
      {"(repr(options), repr(o2), o2 is options)", "('<Veltrax Options>', '<Veltrax Options>', False)"},
      {"options.OTGenerate = 1; o2.OTGenerate", "ok"},
      {"o2.OTGenerate", "1"},
      {"options.OTGenerate = True; options.OTGenerate", "ok"},
      {"options.OTGenerate", "1"},
      {"options.OTGenerate = 2147483648", "TypeError: CXX: type error."},
      {"options.OTGenerate = None", "TypeError: CXX: type error."},
      {"options.TracerCurveFit = 1", "TypeError: CXX: type error."},
      {"options.TracerCurveFit = 1.0; options.TracerCurveFit", "ok"},
      {"options.TracerCurveFit", "1.0"},
      {"options.TrackingMode = -1; options.TrackingMode", "ok"},
      {"options.TrackingMode", "65535"},
      {"options.DuplicateX = 70000; options.DuplicateX", "ok"},
      {"options.DuplicateX", "4464"},
      {"options.ChartCaptionFontCharSet = 300; options.ChartCaptionFontCharSet", "ok"},
      {"options.ChartCaptionFontCharSet", "44"},
      {"options.VendorCode = 'ABCDEF'; options.VendorCode", "ok"},
      {"options.VendorCode", "'ABCD'"},
      {"options.VendorCode = b'ABCD'", "TypeError: CXX: type error."},
      {"options.ColorBackground", "-1"},
      {"options.MetricsShowBar2 = 7; options.MetricsShowBar2", "ok"},
      {"options.MetricsShowBar2", "7"},
      {"options.AutohintingVRatio = 3.5; (options.AutohintingHRatio, options.AutohintingVRatio)", "ok"},
      {"(options.AutohintingHRatio, options.AutohintingVRatio)", "(2.0, 3.5)"},
      {"del options.OTGenerate", "RuntimeError: Attempt to delete attribute \"OTGenerate\" of class Options"},
  });
  EXPECT_EQ(record_.OTGenerate, 1);
  EXPECT_STREQ(record_.VendorCode, "ABCD");
  EXPECT_EQ(record_.MetricsShowBar[2], 7);
}

TEST_F(OptionsType, WriteOnlyAndUnknownNames) {
  RunTable({
      {"options.FontSmallestSize = 9", "ok"},
      {"options.FontSmallestSize", "AttributeError: FontSmallestSize"},
      // The signing key's password is never shown to scripts.
      {"options.DSIG_Password = 'secret'", "ok"},
      {"options.DSIG_Password", "AttributeError: DSIG_Password"},
      {"options.NoSuchOption = 1", "RuntimeError: class Options has no attribute NoSuchOption"},
      {"options.NoSuchOption", "AttributeError: NoSuchOption"},
      {"options.ApplicationPathUser = 'x'", "ok"},
      {"options.__methods__", "['Init', 'Load', 'Save']"},
  });
  EXPECT_EQ(record_.FontSmallestSize, 9);
  EXPECT_STREQ(record_.DSIG_Password, "secret");
}

TEST_F(OptionsType, CustomDictKeepsRefusedBytes) {
  RunTable({
      {"options.CustomDict", "{}"},
      {"options.CustomDict = {'a': {1, 2}, 'b': b'\\xff'}; d = options.CustomDict; (d, d is options.CustomDict)", "ok"},
      {"(d, d is options.CustomDict)", "({'a': {1, 2}, 'b': b'\\xff'}, False)"},
      {"options.CustomDict = [1]", "RuntimeError: Only dictionary object can be assigned to \"customdict\""},
      {"del options.CustomDict", "RuntimeError: Attempt to delete attribute \"CustomDict\" of class Options"},
      {"try:\n    options.CustomDict = {'f': lambda: 0}\nexcept Exception as e:\n    r = type(e).__name__", "ok"},
      {"(r, options.CustomDict == d)", "('PicklingError', True)"},  // a failed pickle keeps the old text
  });
  // A pickle that names a global, as a settings import could bring in, is
  // refused on reading and kept as it was.
  const char* evil = "cos\nsystem\n(S'true'\ntR.";
  delete[] record_.CustomDict;
  record_.CustomDict = new char[std::strlen(evil) + 1];
  std::strcpy(record_.CustomDict, evil);
  EXPECT_EQ(vxtest::Probe("options.CustomDict"), "UnpicklingError: customdict: global 'os.system' refused");
  EXPECT_STREQ(record_.CustomDict, evil);
  EXPECT_EQ(vxtest::Probe("options.CustomDict = {'ok': 1}"), "ok");
  EXPECT_EQ(vxtest::Probe("options.CustomDict"), "{'ok': 1}");
}

TEST_F(OptionsType, InitResetsAndNotifies) {
  int notified = 0;
  vx::script::VX_Options::ChangedHook() = [&] { ++notified; };
  record_.OTGenerate = 1;
  record_.DuplicateX = 5;
  EXPECT_EQ(vxtest::Probe("options.Init()"), "None");
  EXPECT_EQ(notified, 1);
  OPTIONS defaults;
  EXPECT_EQ(record_.OTGenerate, defaults.OTGenerate);
  EXPECT_EQ(record_.DuplicateX, defaults.DuplicateX);
}

TEST(OptionsWithoutRecord, RaisesInsteadOfCrashing) {
  OPTIONS* previous = AfxGetOptions();
  AfxSetOptions(nullptr);
  EXPECT_EQ(vxtest::Probe("options.OTGenerate"),
            "RuntimeError: Options are not available: the preferences are not loaded");
  AfxSetOptions(previous);
}

}  // namespace
