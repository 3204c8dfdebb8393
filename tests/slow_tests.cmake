# Read by CTest after the tests are discovered: the longest tests by far,
# which CTest starts first (highest cost first), so that none of them is
# left running alone at the end of a parallel run. A build folder that has
# run the tests before orders them by their measured times anyway; a name
# that no longer exists is ignored.
set_tests_properties(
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
  PROPERTIES COST 1000)
