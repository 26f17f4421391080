// SPDX-License-Identifier: Apache-2.0
// An element class of a converter, Part, derived from the module's identifier adapter: the
// adapter builds a part's unique identifier ("Pad.1#3") from what the part itself answers as an
// ORVIExchangeProperty, its name (operation 4) and its number (operation 7).
//
// Part derives from the adapter, not from the interfaces, so it answers both through ties bound
// once with ORVBindTie: a tie is a small forwarding object that keeps the part alive and hands
// every call on to it (Element() is the part), and the part keeps one identity and one count.
#include <cstdio>
#include <string>

#include <velmora/velmora.h>

namespace {

class Part : public ORVExchangeIdPropertyAdapter {
  VELMORA_CLASS_IDENTITY(Part, "ExampleConverters")

  Part(const char* name, int number) : _name(name), _number(number) {}

  // What the part answers as its property.
  HRESULT Name(ORVUnicodeString& text) const {
    text = _name;
    return S_OK;
  }
  HRESULT Number(int& number) const {
    number = _number;
    return S_OK;
  }

 private:
  ORVUnicodeString _name;
  int _number;
};

// The part as ORVIExchangeIdProperty: the adapter's two operations.
class PartAsIdProperty final : public ORVTie<ORVIExchangeIdProperty, Part> {
 public:
  using ORVTie::ORVTie;
  HRESULT GetElementUniqueId(ORVUnicodeString& id) override { return Element()->GetElementUniqueId(id); }
  HRESULT GetElementVersionNumber(int& version) override { return Element()->GetElementVersionNumber(version); }
};

// The part as ORVIExchangeProperty: its name and number; the rest is not supported.
class PartAsProperty final : public ORVTie<ORVIExchangeProperty, Part> {
 public:
  using ORVTie::ORVTie;
  HRESULT Operation4(ORVUnicodeString& text) override { return Element()->Name(text); }
  HRESULT Operation7(int& number) override { return Element()->Number(number); }
  HRESULT Operation1(void*) override { return E_NOTIMPL; }
  HRESULT Operation2(void*) override { return E_NOTIMPL; }
  HRESULT Operation3(void*) override { return E_NOTIMPL; }
  HRESULT Operation5(void*) override { return E_NOTIMPL; }
  HRESULT Operation6(void*) override { return E_NOTIMPL; }
  HRESULT Operation8(void*) override { return E_NOTIMPL; }
  HRESULT Operation9(void*) override { return E_NOTIMPL; }
  HRESULT Operation10(void*) override { return E_NOTIMPL; }
};

// The part's unique identifier, asked through its identifier property interface.
std::string UniqueId(ORVBaseUnknown* part) {
  ORVIExchangeIdProperty_var idProperty(part);
  ORVUnicodeString id;
  if (!idProperty || FAILED(idProperty->GetElementUniqueId(id))) return "?";
  return id.ConvertToChar();
}

}  // namespace

int main() {
  if (!ORVBindTie<PartAsIdProperty>() || !ORVBindTie<PartAsProperty>()) return 1;

  auto* pad = new Part("Pad.1", 3);
  auto* bolt = new Part("Bolt.M6", 12);
  const std::string ids = UniqueId(pad) + " " + UniqueId(bolt);
  std::printf("%s\n", ids.c_str());
  bolt->Release();
  pad->Release();
  return ids.find('?') == std::string::npos ? 0 : 1;
}
