// The stock advise holder: a list of sinks, told of data changes in connection order.
#include <vector>

#include "platform/win/com/DataObject.h"
#include "platform/win/com/ListEnumerator.h"

namespace win {
namespace {

struct Connection {
  FORMATETC format;  // the target device is not kept: nothing here renders for a device
  DWORD advf;
  ComPtr<IAdviseSink> sink;
  DWORD id;
};

// A STATDATA record of a connection, holding a reference to its sink.
STATDATA HandStat(const Connection& c) {
  STATDATA stat;
  stat.formatetc = c.format;
  stat.advf = c.advf;
  stat.dwConnection = c.id;
  c.sink.CopyTo(&stat.pAdvSink);
  return stat;
}

using StatEnumerator = detail::ListEnumerator<IEnumSTATDATA, STATDATA, Connection, HandStat>;

class DataAdviseHolder final : public ComObject<IDataAdviseHolder> {
public:
  HRESULT Advise(IDataObject* data, FORMATETC* format, DWORD advf, IAdviseSink* sink, DWORD* connection) override {
    if (connection) *connection = 0;
    if (!format || !sink) return E_INVALIDARG;
    Connection c{*format, advf, ComPtr<IAdviseSink>(sink), nextId_++};
    c.format.ptd = nullptr;
    if (connection) *connection = c.id;
    // A sink that asks for the data at once gets it now, and, asked only once, no more.
    if ((advf & ADVF_PRIMEFIRST) && data) {
      Notify(data, c);
      if (advf & ADVF_ONLYONCE) return S_OK;
    }
    connections_.push_back(std::move(c));
    return S_OK;
  }

  HRESULT Unadvise(DWORD connection) override {
    for (auto it = connections_.begin(); it != connections_.end(); ++it)
      if (it->id == connection) {
        const ComPtr<IAdviseSink> sink = std::move(it->sink);  // released after the erase
        connections_.erase(it);
        return S_OK;
      }
    return OLE_E_NOCONNECTION;
  }

  HRESULT EnumAdvise(IEnumSTATDATA** enumerator) override {
    return detail::NewListEnumerator<StatEnumerator>(connections_, enumerator);
  }

  HRESULT SendOnDataChange(IDataObject* data, DWORD, DWORD) override {
    if (!data) return E_INVALIDARG;
    // A sink may unadvise (or advise) while it is told: work on a copy.
    const std::vector<Connection> now = connections_;
    for (const Connection& c : now) {
      Notify(data, c);
      if (c.advf & ADVF_ONLYONCE) Unadvise(c.id);
    }
    return S_OK;
  }

private:
  static void Notify(IDataObject* data, const Connection& c) {
    FORMATETC format = c.format;
    STGMEDIUM medium;
    if (!(c.advf & ADVF_NODATA) && FAILED(data->GetData(&format, &medium))) medium = STGMEDIUM();
    c.sink->OnDataChange(&format, &medium);
    ReleaseStgMedium(&medium);
  }

  std::vector<Connection> connections_;
  DWORD nextId_ = 1;
};

}  // namespace

HRESULT CreateDataAdviseHolder(IDataAdviseHolder** holder) {
  if (!holder) return E_INVALIDARG;
  *holder = new DataAdviseHolder;
  (*holder)->AddRef();
  return S_OK;
}

}  // namespace win
