// SPDX-License-Identifier: Apache-2.0
// Test fixtures for the interface catalogue: the expected catalogue, written out independently of
// the module's interface_catalogue.def, and the interfaces the module declares, gathered from
// it, so that tests compare the two. Used by the interfaces tests only.
#ifndef VELMORA_INTERFACES_CATALOGUE_TESTING_H_
#define VELMORA_INTERFACES_CATALOGUE_TESTING_H_

#include <type_traits>
#include <vector>

#include "velmora/interfaces/exchange_interfaces.h"
#include "velmora/platform/runtime/meta_class.h"

namespace catalogue_testing {

// One interface as the catalogue gives it.
struct ExpectedInterface {
  // A place is not an index: because 7 to 10 are left out, place 11 sits at index 6, and from
  // there on the index is the place minus 5, up to index 62 for place 67.
  int place;
  const char* name;
  // Compared with the sum of NumberedOperations and NamedOperations for the interface at the same
  // index.
  int operations;
  // Braces included; the tests parse it into a GUID instead of comparing it as text.
  const char* iid;  // registry form
};

// The 63 interfaces in place order (places 7 to 10 are the ties below).
inline const std::vector<ExpectedInterface>& ExpectedInterfaces() {
  // Built on the first call and shared from then on. The rows are matched with the declared
  // interfaces by index, so a new interface needs its row at the same position here as in the .def
  // file, and the count of 63 in the tests has to follow. A row in the wrong position shows up as
  // a mismatch of names.
  static const std::vector<ExpectedInterface> expected = {
      {1, "ORVIDXConvertORVRepToGltf", 1, "{C1817C82-CE3A-4A61-80CC-041E6C006ED1}"},
      {2, "ORVIExchangeInputDocumentInit", 1, "{BAB3C846-3084-4A09-A1D2-4D19DD0626A1}"},
      {3, "ORVIExchangeMaterialId", 1, "{6EBDB803-50B8-4E68-8717-E9EF93D2AE67}"},
      {4, "ORVIExchangeReleaseManager", 1, "{D0BF71B7-9D98-4C5A-AC70-090C9B7891AE}"},
      {5, "ORVIExchangeRepresentationInit", 1, "{44958FAF-210B-4CCB-83B6-AC26CD8B69E1}"},
      {6, "ORVIExchangeVisualMaterialId", 1, "{C5FA4FF3-4CFC-4EC8-A2C1-F71E28D77705}"},
      {11, "ORVIDXConvertFileToORVRep", 2, "{ED9BCBC5-EBAE-4C90-A646-F8AB4943A717}"},
      {12, "ORVIDXImportedObject", 3, "{5DA12F53-FC7A-4699-93F1-DACF13FA7A79}"},
      {13, "ORVIDXMergeProductStructure", 1, "{7E07540F-7EFA-4A48-B5F7-E8D2C4D06201}"},
      {14, "ORVIDxUidMapping", 3, "{C26225E7-6169-4C30-8C3B-7B00A69C11B7}"},
      {15, "ORVIExchangeAdvProgressTask", 7, "{085A6C67-D3EA-4D2D-8E4C-09ACABD8741B}"},
      {16, "ORVIExchangeAllLayerFilters", 2, "{4D11482F-2067-44AA-96AB-272C38B9EF9C}"},
      {17, "ORVIExchangeApplicativeContext", 1, "{01F7A146-4DCE-4F33-9E08-0FBC6B77C5A5}"},
      {18, "ORVIExchangeApplicativeCustomizedProcessing", 1, "{F1ED42DF-CDDA-43D0-B63B-68AB1CBD4E57}"},
      {19, "ORVIExchangeApplicativeData", 4, "{8C4A241F-17B8-4A56-AD3A-5E5FBA9751AF}"},
      {20, "ORVIExchangeBusinessObject", 2, "{6081F3C0-360B-48A3-B89A-4F7F94AF7B93}"},
      {21, "ORVIExchangeDocumentFiles", 1, "{C060A951-FA81-4AE1-B4D3-ED8B73C37F17}"},
      {22, "ORVIExchangeDocumentHeaderInfo", 26, "{0E9CF03F-A54F-455E-BCF5-1A43165206E9}"},
      {23, "ORVIExchangeDocumentOrientation", 1, "{E1BB0C16-981F-4E26-8246-30736820DCB4}"},
      {24, "ORVIExchangeEffectivity", 1, "{6808F58D-8B06-4578-81A0-952F27C899D3}"},
      {25, "ORVIExchangeEffectivityElement", 8, "{1D321DA1-F3AE-41AC-8A54-D110D0579EF7}"},
      {26, "ORVIExchangeExtendedGraphicProperty", 4, "{CCA31173-60DB-46EE-BE26-41EF824AF6DE}"},
      {27, "ORVIExchangeExtendedInputDocument", 7, "{4BA7F5CC-25D2-401A-9154-4FF82605B36C}"},
      {28, "ORVIExchangeExtendedMaterialAndTexture", 23, "{C6F89F52-623C-492A-A4C2-FD554804B446}"},
      {29, "ORVIExchangeFileInfo", 6, "{19F50A3C-2C14-4771-8E32-6C81FBD12130}"},
      {30, "ORVIExchangeGroup", 3, "{80A14E0B-8C20-0000-0280-030B9D000000}"},
      {31, "ORVIExchangeGroupProperty", 1, "{D42B3B42-B638-4020-9761-51FE8AA2C592}"},
      {32, "ORVIExchangeIdProperty", 2, "{DDD855C6-F9A3-414B-81A8-6A68D3A809DF}"},
      {33, "ORVIExchangeInitProgressTask", 2, "{2C572593-E982-41FA-BDBE-1C2C211B5903}"},
      {34, "ORVIExchangeInputDocument", 8, "{9E3E4336-6F16-4120-9478-F2EC3C0524DA}"},
      {35, "ORVIExchangeKOElementsLayer", 2, "{410CDF5F-B422-4A86-BFA9-86968ECB0458}"},
      {36, "ORVIExchangeLayerFilter", 3, "{906927D4-2779-41E4-977A-A291D43256FC}"},
      {37, "ORVIExchangeLogError", 3, "{F87F4802-BB3B-48B8-B67D-4DD13D0B3C4B}"},
      {38, "ORVIExchangeMaterialAndTexture", 10, "{22B2BD7A-3AD7-43AC-A5F5-C84E5CD0AE90}"},
      {39, "ORVIExchangeMaterialAndTextureProperty", 6, "{43AD64FC-9325-43E6-B752-ED28F67ECB77}"},
      {40, "ORVIExchangeModelView", 1, "{BD442014-5B42-49F2-B9E4-6A6BC6F90A72}"},
      {41, "ORVIExchangeOutputDocument", 7, "{0F19EFA0-EE22-4A29-8E86-EA06CA736516}"},
      {42, "ORVIExchangePLMObject", 13, "{BC632DA1-90B9-41AA-9F6F-995D0DDF3872}"},
      {43, "ORVIExchangePLMProperties", 3, "{189FF558-7FC9-4C19-A17F-F1DF4C49DE2E}"},
      {44, "ORVIExchangePLMPropertiesExt", 1, "{70623081-0437-4E6D-B0F5-AAEB6CC8F605}"},
      {45, "ORVIExchangeProductDocuments", 1, "{C0141155-89AC-4500-8BD0-7072AF699DDC}"},
      {46, "ORVIExchangeProductLifeCycle", 9, "{13EF6A99-4CEC-4435-9F9F-80678BD138C3}"},
      {47, "ORVIExchangeProgressTask", 1, "{8BA0643D-F1ED-43FC-9173-367BFB480B5B}"},
      {48, "ORVIExchangeProperty", 10, "{807866A4-D198-0000-0280-030A10000000}"},
      {49, "ORVIExchangePropertyOnGeometricalElement", 5, "{3B1B1AC9-00EF-4AD2-8595-87B69BAC8FA2}"},
      {50, "ORVIExchangeRepCameraProperties", 6, "{357B1C5B-409F-4F48-BCEC-4EBE7C11064C}"},
      {51, "ORVIExchangeRepCameras", 2, "{ED92CF62-72D0-4BFE-9A14-293672C01AB8}"},
      {52, "ORVIExchangeReport", 2, "{886B9BFA-762B-49CA-8DE2-C6B2F9D37BB9}"},
      {53, "ORVIExchangeReportEvents", 2, "{6620E077-50DB-4BEA-B050-DC85E534646D}"},
      {54, "ORVIExchangeReportandLogError", 1, "{67C6DFC0-41B3-4A9A-BA6F-CD2A2D0D274A}"},
      {55, "ORVIExchangeRepresentation", 3, "{9E0F1250-3FD1-47BF-B5F4-6134962BC773}"},
      {56, "ORVIExchangeRepresentationUsage", 1, "{B13B5C7A-37F6-4103-8BFC-0EB7793CE6D7}"},
      {57, "ORVIExchangeTransformObject", 2, "{933AFA80-B7D0-4426-BACF-03833E0A0ED5}"},
      {58, "ORVIExchangeTransformation", 1, "{DF180E22-845C-11D6-BEB7-000347C7F5B4}"},
      {59, "ORVIExchangeUserProperties", 1, "{D9CC4929-A54C-4CCA-A0F2-BCF889C917BF}"},
      {60, "ORVIExchangeUserProperty", 1, "{1CED9421-6096-4DD1-917A-CF8D53F36C6A}"},
      {61, "ORVIExchangeViewPoint", 2, "{3590AAA3-2374-4A0D-A4A1-47217BAC4559}"},
      {62, "ORVIGetVexaBuffer", 1, "{97E64907-CA8C-4677-A30C-0AE00BBBB026}"},
      {63, "ORVIArdoLineProperty", 1, "{45D8BC5A-CD24-4C8E-B3B8-7CED299CC4A3}"},
      {64, "ORVIArdoRepFromDocument", 1, "{65B42948-2C89-4767-8ABE-2BB30B722161}"},
      {65, "ORVIMOVRQuorxPartCreation", 3, "{AD0970B1-7F60-4379-8B88-F66307AAE2D8}"},
      {66, "ORVIMOVRTPSLightCreation", 4, "{A06C1691-3C55-4840-B6F6-A331EA239687}"},
      {67, "ORVIMOVRTPSSet", 1, "{1435EB69-8DE3-42F7-B0D0-74AFA96A45EA}"},
  };
  return expected;
}

// The four tie bindings to ORVIExchangeEffectivityElement, in place order.
struct ExpectedTie {
  // Shares the numbering of ExpectedInterface: 7 to 10 fill the gap between places 6 and 11.
  int place;
  // The name of the element class that is bound, not of the interface, which is the same for all
  // four and has place 25.
  const char* className;
};

// Kept apart from ExpectedInterfaces because these rows bind classes to an interface listed there,
// and so have no identifier or operation count of their own.
inline const std::vector<ExpectedTie>& ExpectedTies() {
  static const std::vector<ExpectedTie> expected = {
      {7, "ORVExchangeConditionEffectivityElement"},
      {8, "ORVExchangeDateIntervalEffectivityElement"},
      {9, "ORVExchangeSerialEffectivityElement"},
      {10, "ORVExchangeVariabilityEffectivityElement"},
  };
  return expected;
}

// Number of operations named OperationK (K = 1, 2, ...) that interface I declares.
#define CATALOGUE_TESTING_HAS_OPERATION(K)     \
  template <class I, class = void>             \
  struct HasOperation##K : std::false_type {}; \
  template <class I>                           \
  struct HasOperation##K<I, std::void_t<decltype(&I::Operation##K)>> : std::true_type {};
// Each use makes a trait that is false unless &I::OperationK is a valid expression.
// ORVIExchangeGroup has three operations, so HasOperation3 is true for it and HasOperation4 falls
// back to the primary template. An overloaded OperationK would count as absent, because the
// address of an overload set has no single type. The expression stands only inside decltype, so no
// operation needs a definition.
CATALOGUE_TESTING_HAS_OPERATION(1)
CATALOGUE_TESTING_HAS_OPERATION(2)
CATALOGUE_TESTING_HAS_OPERATION(3)
CATALOGUE_TESTING_HAS_OPERATION(4)
CATALOGUE_TESTING_HAS_OPERATION(5)
CATALOGUE_TESTING_HAS_OPERATION(6)
CATALOGUE_TESTING_HAS_OPERATION(7)
CATALOGUE_TESTING_HAS_OPERATION(8)
CATALOGUE_TESTING_HAS_OPERATION(9)
CATALOGUE_TESTING_HAS_OPERATION(10)
CATALOGUE_TESTING_HAS_OPERATION(11)
CATALOGUE_TESTING_HAS_OPERATION(12)
CATALOGUE_TESTING_HAS_OPERATION(13)
CATALOGUE_TESTING_HAS_OPERATION(14)
CATALOGUE_TESTING_HAS_OPERATION(15)
CATALOGUE_TESTING_HAS_OPERATION(16)
CATALOGUE_TESTING_HAS_OPERATION(17)
CATALOGUE_TESTING_HAS_OPERATION(18)
CATALOGUE_TESTING_HAS_OPERATION(19)
CATALOGUE_TESTING_HAS_OPERATION(20)
CATALOGUE_TESTING_HAS_OPERATION(21)
CATALOGUE_TESTING_HAS_OPERATION(22)
CATALOGUE_TESTING_HAS_OPERATION(23)
CATALOGUE_TESTING_HAS_OPERATION(24)
CATALOGUE_TESTING_HAS_OPERATION(25)
CATALOGUE_TESTING_HAS_OPERATION(26)
CATALOGUE_TESTING_HAS_OPERATION(27)
#undef CATALOGUE_TESTING_HAS_OPERATION

template <class I>
constexpr int NumberedOperations() {
  // Each value is a bool that adds 0 or 1, so ORVIExchangeReport, with Operation1 and Operation2,
  // gives 2. The sum goes to 27, one more than the largest count in the catalogue, 26 for
  // ORVIExchangeDocumentHeaderInfo, so that one operation too many there is still seen. Going
  // further takes both another trait above and another term here.
  return HasOperation1<I>::value + HasOperation2<I>::value + HasOperation3<I>::value + HasOperation4<I>::value +
         HasOperation5<I>::value + HasOperation6<I>::value + HasOperation7<I>::value + HasOperation8<I>::value +
         HasOperation9<I>::value + HasOperation10<I>::value + HasOperation11<I>::value + HasOperation12<I>::value +
         HasOperation13<I>::value + HasOperation14<I>::value + HasOperation15<I>::value + HasOperation16<I>::value +
         HasOperation17<I>::value + HasOperation18<I>::value + HasOperation19<I>::value + HasOperation20<I>::value +
         HasOperation21<I>::value + HasOperation22<I>::value + HasOperation23<I>::value + HasOperation24<I>::value +
         HasOperation25<I>::value + HasOperation26<I>::value + HasOperation27<I>::value;
}

// Operations declared under names of their own, checked signature by signature; 0 for the
// interfaces whose operations are all numbered.
template <class I>
constexpr int NamedOperations() {
  // An interface that gains an operation with a name of its own needs a specialisation below;
  // without one that operation is not counted and the total falls short of the catalogue.
  return 0;
}

// The specialisations have to stand before DeclaredInterfaces, whose table would otherwise already
// have used the general template. Being constexpr, they are also inline, so several source files
// can include this header without defining them twice.
template <>
constexpr int NamedOperations<ORVIExchangeEffectivityElement>() {
  using I = ORVIExchangeEffectivityElement;
  // The assertions are checked whenever the header is compiled, even if nobody calls the function.
  // The types have to match exactly: a const operation, a parameter passed by value or a second
  // overload stops the build.
  static_assert(std::is_same<decltype(&I::GetEffectivityType), HRESULT (I::*)(EffectivityType&)>::value, "");
  static_assert(std::is_same<decltype(&I::GetEffectivityIndication), HRESULT (I::*)(unsigned char&)>::value, "");
  static_assert(std::is_same<decltype(&I::GetEffectivityContext), HRESULT (I::*)(ORVUnicodeString&)>::value, "");
  static_assert(std::is_same<decltype(&I::GetEffectivityConditionOperator), HRESULT (I::*)(ConditionOperator&)>::value,
                "");
  static_assert(std::is_same<decltype(&I::GetEffectivityConditionParameters),
                             HRESULT (I::*)(ORVListValORVIExchangeEffectivityElement_var&)>::value,
                "");
  // The date and serial queries have the same signature, two strings to fill, so only the name
  // tells them apart.
  static_assert(std::is_same<decltype(&I::GetDateIntervalEffectivity),
                             HRESULT (I::*)(ORVUnicodeString&, ORVUnicodeString&)>::value,
                "");
  static_assert(
      std::is_same<decltype(&I::GetSerialEffectivity), HRESULT (I::*)(ORVUnicodeString&, ORVUnicodeString&)>::value,
      "");
  static_assert(std::is_same<decltype(&I::GetVariabilityEffectivity),
                             HRESULT (I::*)(ORVExchangeVariabilityEffectivityInfos&)>::value,
                "");
  // One for each assertion above, written by hand, so it has to change together with them. None of
  // these operations has a numbered name, so NumberedOperations adds 0 and the total matches the 8
  // in the row of place 25.
  return 8;
}

template <>
constexpr int NamedOperations<ORVIExchangeIdProperty>() {
  using I = ORVIExchangeIdProperty;
  static_assert(std::is_same<decltype(&I::GetElementUniqueId), HRESULT (I::*)(ORVUnicodeString&)>::value, "");
  static_assert(std::is_same<decltype(&I::GetElementVersionNumber), HRESULT (I::*)(int&)>::value, "");
  // Together with 0 numbered operations this gives the 2 in the row of place 32.
  return 2;
}

template <>
constexpr int NamedOperations<ORVIExchangeMaterialId>() {
  using I = ORVIExchangeMaterialId;
  static_assert(std::is_same<decltype(&I::GetMaterialUniqueId), HRESULT (I::*)(ORVUnicodeString&)>::value, "");
  // Gives the total of 1 in the row of place 3.
  return 1;
}

// One interface as the module declares it.
struct DeclaredInterface {
  // The interface's name as spelled in the .def file, taken without asking the interface, so that
  // the tests can hold it against what ClassName and the meta-object report.
  const char* name;
  // This and the next two are pointers to static functions, not their results. Filling the table
  // therefore calls none of them and builds no meta-object, which the fresh-process test depends
  // on.
  const GUID& (*classId)();
  const char* (*className)();
  ORVMetaClass* (*metaObject)();
  // Counted from the interface's declaration, not taken from the .def file.
  int operations;
};

// The module's interfaces in the order of its catalogue.
inline const std::vector<DeclaredInterface>& DeclaredInterfaces() {
// Turns a row of the .def file into one initialiser with a trailing comma. The place is ignored
// and the dots take up the remaining columns, which this table does not need. For
// ORVIExchangeIdProperty the last field becomes 0 + 2.
#define VELMORA_INTERFACE(place, I, ...) \
  {#I, &I::ClassId, &I::ClassName, &I::MetaObject, NumberedOperations<I>() + NamedOperations<I>()},
  // The .def file is included inside the braces, so its rows become the elements in their own
  // order. The macro is undefined afterwards because other includers, such as the handle test,
  // give it a different meaning.
  static const std::vector<DeclaredInterface> declared = {
#include "velmora/interfaces/interface_catalogue.def"
  };
#undef VELMORA_INTERFACE
  return declared;
}

}  // namespace catalogue_testing

#endif  // VELMORA_INTERFACES_CATALOGUE_TESTING_H_
