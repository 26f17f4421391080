// SPDX-License-Identifier: Apache-2.0
// STEP import through the applicative data mapping: for each entity of the STEP file, the
// importer stores what it made of it under the entity's integer id, and reads it back later by
// that id, also by the old id of an entity that was modified since an earlier import.
//
// The entities of the file, as the importer sees them:
//   #12 = PRODUCT('bracket')                    -> the shape "bracket"
//   #31 = SHAPE_REPRESENTATION(#32, #33) of #12 -> the shapes "bracket-body" and "bracket-holes"
//   #57 = PRODUCT('hinge', revision C)          -> the shape "hinge"; it replaces #44 (revision
//         B) of the previous import, which itself replaced #19 (revision A)
//   #90 = the neutral fibre of a sheet-metal part
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <velmora/velmora.h>

#include "imported_shape.h"

namespace {

// A new shape in a handle, which then holds the only reference.
ORVBaseUnknown_var MakeShape(const char* name) {
  ImportedShape* shape = new ImportedShape(name);
  ORVBaseUnknown_var handle(shape);
  shape->Release();
  return handle;
}

std::string Ids(const ORVRawCollint& ids) {
  std::string text;
  for (int position = 1; position <= ids.Size(); ++position) {
    text += (position > 1 ? " " : "") + std::to_string(ids[position]);
  }
  return text.empty() ? "-" : text;
}

std::string Names(const std::vector<void*>& objects) {
  std::string text;
  for (void* object : objects) {
    text += (text.empty() ? "" : " ") + std::string(ShapeName(object));
  }
  return text.empty() ? "-" : text;
}

// Stores what the importer made of each entity. Returns false when the mapping refused one.
bool StoreImport(ORVDXApplicativeDataMapping& mapping, ORVBaseUnknown_var& bracket, ORVBaseUnknown_var& body,
                 ORVBaseUnknown_var& holes, ORVBaseUnknown_var& hinge) {
  bool stored = mapping.StoreInputID(12, bracket) == S_OK;

  // The representation: its items as the first list, its product as the second, and the shapes
  // made for it. The mapping copies the lists; it keeps the shape pointers without a reference.
  ORVRawCollint items;
  items.Append(32);
  items.Append(33);
  ORVRawCollint product;
  product.Append(12);
  ORVRawCollint* first = &items;
  ORVRawCollint* second = &product;
  std::vector<void*> shapes = {body.GetPointer(), holes.GetPointer()};
  stored = mapping.StoreInputID(31, first, second, shapes) == S_OK && stored;

  // A modified entity: its old ids are recorded first, newest link last, so that the store
  // for #57 lands under #44 and #19 as well.
  mapping.AddOldIdOfModifiedEntity(44, 19);
  mapping.AddOldIdOfModifiedEntity(57, 44);
  stored = mapping.StoreInputID(57, hinge) == S_OK && stored;

  // Neutral fibres are kept apart from entity ids.
  stored = mapping.StoreNeutralFiberID(90) == S_OK && stored;

  // Readers may now ask for the whole table.
  mapping.SetCompleteTable(1);
  return stored;
}

void PrintLocated(const ORVDXApplicativeDataMapping& mapping, int id) {
  LocateElembyOstraID* record = nullptr;
  if (mapping.LocateInputID(id, record) != S_OK) {
    std::printf("#%d: nothing located\n", id);
    return;
  }
  // The record is the mapping's own: read it, never free it.
  std::printf("#%d: object %s, objects %s, ids %s, second ids %s\n", id, ShapeName(record->Object),
              Names(record->Objects).c_str(), Ids(record->PrimaryIDs).c_str(), Ids(record->SecondaryIDs).c_str());
}

void PrintOldIdChain(const ORVDXApplicativeDataMapping& mapping, int id) {
  std::string chain = "#" + std::to_string(id);
  for (int old = mapping.GetCorrespondingOldId(id); old != 0; old = mapping.GetCorrespondingOldId(old)) {
    chain += " replaces #" + std::to_string(old);
  }
  std::printf("%s\n", chain.c_str());
}

void PrintAllMapped(const ORVDXApplicativeDataMapping& mapping) {
  ORVRawCollint all;
  if (mapping.GetAllMappedId(all) != S_OK) {
    std::printf("mapped ids: none\n");
    return;
  }
  // The mapping walks its hash table: sort for a stable listing.
  std::vector<int> ids;
  for (int position = 1; position <= all.Size(); ++position) {
    ids.push_back(all[position]);
  }
  std::sort(ids.begin(), ids.end());
  std::string text;
  for (int id : ids) {
    text += " #" + std::to_string(id);
  }
  std::printf("mapped ids:%s\n", text.c_str());
}

// The representation's shapes as handles: each handle of the list holds its own reference.
void PrintShapeHandles(const ORVDXApplicativeDataMapping& mapping, const ORVBaseUnknown_var& body) {
  ORVRawCollint items;
  ORVRawCollint* first = &items;
  ORVRawCollint* second = nullptr;
  ORVListValORVBaseUnknown_var handles;
  long before = body->ReferenceCount();
  if (mapping.LocateInputID(31, first, second, handles) == S_OK) {
    std::printf("#31 as handles: %d handles, items %s, bracket-body references %ld -> %ld\n", handles.Size(),
                Ids(items).c_str(), before, body->ReferenceCount());
  }
}

}  // namespace

int main() {
  // The shapes must outlive every use of their pointers through the mapping.
  ORVBaseUnknown_var bracket = MakeShape("bracket");
  ORVBaseUnknown_var body = MakeShape("bracket-body");
  ORVBaseUnknown_var holes = MakeShape("bracket-holes");
  ORVBaseUnknown_var hinge = MakeShape("hinge");

  ORVDXApplicativeDataMapping* mapping = ORVDXApplicativeDataMapping::CreateInstance();
  bool stored = StoreImport(*mapping, bracket, body, holes, hinge);

  for (int id : {12, 31, 57, 44, 19, 33}) {
    PrintLocated(*mapping, id);
  }
  PrintOldIdChain(*mapping, 57);
  PrintAllMapped(*mapping);
  PrintShapeHandles(*mapping, body);
  std::printf("neutral fibre #90: %s; entity #90: %s\n",
              mapping->LocateNeutralFiberID(90) == S_OK ? "stored" : "absent",
              mapping->LocateInputID(90) == S_OK ? "stored" : "absent");
  std::printf("objects located: %s\n", mapping->IsAllElementsNotMapped() == S_OK ? "none" : "some");

  // Frees every record; the shapes are the handles' and go when they do.
  ORVDXApplicativeDataMapping::DeleteInstance();
  return stored ? 0 : 1;
}
