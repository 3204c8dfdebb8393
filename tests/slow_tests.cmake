# The longest tests, read by discover_suites.cmake. A test named here
# ("Suite.Test") runs in a process of its own, apart from its suite; a
# suite named here ("Suite") keeps its one process; a suite named with a
# count ("Suite*N") runs as N processes, each taking every Nth test. CTest
# starts all of them first (highest cost first), so that none is left
# running alone at the end of a parallel run. A build folder that has run
# the tests before orders them by their measured times anyway; a name that
# no longer exists is ignored.
set(VX_SLOW_TESTS
  Type1OpenSteps.FreeFamiliesKeepHintSetsAndDictionaryValues
  AfmTest.UrwFilesAgreeWithAfmLibAndSurviveAWriteBack
  LayoutReaderFailures.SharedHugeCoverageIsRefused
  Cli.EveryExtensionWritesOrOpensOrSaysWhyNot
  T1Writer.UrwFontsRoundTrip
  LayoutReaderFailures.TruncatedAndCorruptedRealTablesNeverCrash
  RealFonts.WrittenFontsDumpLikeTheOriginals
  RealFonts.EveryFontRoundTripsAndSanitizes
  Cli.DamagedDocumentsFailAndLeaveTheOutput
  T1FontImport.UrwFontsMatchTheirDictionaries
  Inkvale.DamagedFilesFailCleanly
  T1Urw.OutlinesMatchFreeType
  GlyphRasterTest.MonochromeRastersDifferOnlyAtEdges
  GlyphRasterTest.GreyCoverageAndCellPlanesMatchFreeType
  Fonts/HinterPool.PoolWritesTheFontOfOneChildAlsoWhenAChildDies/DejaVuSans
  Packages/FontRoutes*4
  Fonts/RealGlyphUnion*3
  Type1Fidelity.RoundTripsKeepEncodingDictionariesKerningAndPoints
  TrueTypeImport.DejaVuOutlinesAreFreeTypesPointForPoint
  TrueTypeGenerate.DejaVuKeepsOutlinesMetricsNamesAndLayout
  TrueTypeGenerate*2
  Fonts/FeatureRoundTrip*2
  TrueTypeImport*2
  WindowApp
  PartnerServer
  SignFontTest
  Fonts/CompiledLayout
  OpenTypeGenerate
  WorkspaceStartTest
  CffImport
  MainFrameDocuments
  ConvertToQuadratic
  Kinds/T1OtherReaders
  ProgramSplit
  # Suites of many window tests that take 20-35 s together on two cores:
  # started early, they cannot be the last ones running.
  MetricsWindow
  Cli
  GlyphWindow
  FontInfoDialog
  SfntRoutes
  TrueTypeToolTest
  OpenTypePanel
  SuitcaseDialogs)
