// The runtime of a program built for stepping on the page: the stepping copy of its source
// (web/stepping-copy.js) calls __step_stops before each statement and at each test of a loop's
// condition, __step_pause where that says to stop, and keeps a __step_frame in each function for
// the call stack. Whether to stop is decided here, in the program, from the call the last command
// stays in and the breakpoints: the page hears of a stop only, so that a run to the next
// breakpoint runs at the program's own speed. At a stop the report (the line, the call stack, the
// variables' values) goes to the page, which answers with the next command and the breakpoints.
//
// Every name here is one the language keeps for its implementation (two underscores), and this
// header includes no standard header, so that a program's own names never meet the stepping
// build's: what is not a template is in stepping.cpp.
#pragma once

namespace __stepping {

using size_t = decltype(sizeof 0);

// What the page answers at a stop; `more` asks for the same report with more of each value.
enum Command : int { into = 0, next = 1, out = 2, run = 3, more = 4 };

class Out;
struct Variable;
using Put = void (*)(Out&, const Variable&);

struct Variable {
  const char* name = nullptr;  // null ends a list
  char kind = 'l';             // 'l' a local, 'p' a parameter, 'm' a member of this, 'g' a global
  Put put = nullptr;
  const void* address = nullptr;
  size_t dimensions[4] = {};  // of an array whose size is known at run time only
};

// The report, as JSON. A value is a string (a number, a character, a text, an address), null
// (not shown), or {"items": [{"name": …, "value": …} or {"key": …, "value": …}], "size": N,
// "more": true}: a class's members, an array's or a container's elements, the first of them only
// where there are many (`more`).
class Out {
 public:
  void raw(const char* text);
  void raw(const char* text, size_t size);
  void json_string(const char* text);
  void integer(long long value);
  void natural(unsigned long long value);
  void floating(double value);
  void floating(float value);
  void character(char value);
  void pointer(const void* value);
  void c_string(const char* value);
  void text(const char* characters, size_t size);
  // A value with items: begin, then each item (false once no more are shown), then end.
  bool begin(long long size);
  bool item(const char* name);
  bool item(long long index);
  bool key(long long index);
  void value();
  void close();  // an item's end, after its value
  void end();
  template <class T>
  void member(const char* name, const T& value);

  size_t limit = 100;  // the elements of a container shown
  size_t budget = 0;   // the items left to show in the whole report
  int depth = 0;
  bool first = true;  // no item yet in the value being written
  bool cut = false;   // the value being written has more than it shows
};

template <class T>
struct Extent {
  static constexpr size_t value = 0;
};
template <class E, size_t N>
struct Extent<E[N]> {
  static constexpr size_t value = N;
};

template <class T>
constexpr bool is_character = __is_same(__remove_cv(T), char) ||
                              __is_same(__remove_cv(T), signed char) ||
                              __is_same(__remove_cv(T), unsigned char);

template <class T>
void put(Out& out, const T& value);

template <class T>
void elements(Out& out, const T* first, size_t count) {
  if (out.begin(static_cast<long long>(count))) {
    for (size_t k = 0; k < count && out.item(static_cast<long long>(k)); ++k) {
      put(out, first[k]);
      out.close();
    }
  }
  out.end();
}

template <class T>
void range(Out& out, const T& container) {
  if (out.begin(static_cast<long long>(container.size()))) {
    long long k = 0;
    for (const auto& element : container) {
      if constexpr (requires {
                      typename T::mapped_type;
                      element.first;
                      element.second;
                    }) {
        if (!out.key(k)) {
          break;
        }
        put(out, element.first);
        out.value();
        put(out, element.second);
        out.close();
      } else {
        if (!out.item(k)) {
          break;
        }
        put(out, element);
        out.close();
      }
      ++k;
    }
  }
  out.end();
}

// The container a stack, a queue or a priority queue holds, which is protected.
template <class Adaptor>
struct Inside : Adaptor {
  static const typename Adaptor::container_type& of(const Adaptor& adaptor) {
    return adaptor.*(&Inside::c);
  }
};

template <class T>
void put(Out& out, const T& value) {
  using U = __remove_cv(T);
  if constexpr (__is_same(U, bool)) {
    out.raw(value ? "\"true\"" : "\"false\"");
  } else if constexpr (is_character<U>) {
    out.character(static_cast<char>(value));
  } else if constexpr (__is_integral(U) && __is_signed(U)) {
    out.integer(value);
  } else if constexpr (__is_integral(U)) {
    out.natural(value);
  } else if constexpr (__is_same(U, float)) {
    out.floating(value);
  } else if constexpr (__is_floating_point(U)) {
    out.floating(static_cast<double>(value));
  } else if constexpr (__is_enum(U)) {
    put(out, static_cast<__underlying_type(U)>(value));
  } else if constexpr (__is_same(U, decltype(nullptr))) {
    out.raw("\"nullptr\"");
  } else if constexpr (__is_pointer(U)) {
    if constexpr (is_character<__remove_pointer(U)>) {
      out.c_string(reinterpret_cast<const char*>(value));
    } else {
      out.pointer(reinterpret_cast<const void*>(value));
    }
  } else if constexpr (__is_array(U)) {
    if constexpr (is_character<__remove_extent(U)>) {
      size_t length = 0;
      while (length < Extent<U>::value && value[length] != '\0') {
        ++length;
      }
      out.text(reinterpret_cast<const char*>(value), length);
    } else {
      elements(out, value, Extent<U>::value);
    }
  } else if constexpr (requires { value.__step_members(out); }) {
    out.begin(-1);
    value.__step_members(out);
    out.end();
  } else if constexpr (requires {
                         typename U::traits_type;
                         value.data();
                         value.size();
                       }) {
    if constexpr (is_character<typename U::value_type>) {
      out.text(reinterpret_cast<const char*>(value.data()), value.size());
    } else {
      out.raw("null");
    }
  } else if constexpr (requires {
                         value.first;
                         value.second;
                       }) {
    out.begin(-1);
    out.member("first", value.first);
    out.member("second", value.second);
    out.end();
  } else if constexpr (requires {
                         value.begin();
                         value.end();
                         value.size();
                       }) {
    range(out, value);
  } else if constexpr (requires {
                         typename U::container_type;
                         value.size();
                       }) {
    range(out, Inside<U>::of(value));
  } else {
    out.raw("null");
  }
}

template <class T>
void Out::member(const char* name, const T& value) {
  if (item(name)) {
    put(*this, value);
    close();
  }
}

template <class T>
void put_at(Out& out, const Variable& variable) {
  put(out, *static_cast<const T*>(variable.address));
}

// An array whose size is known at run time only (int a[n][m]): its first element and its sizes.
template <class T, int Dimensions>
void put_flat(Out& out, const T* first, const size_t* dimensions) {
  if constexpr (Dimensions == 0) {
    put(out, *first);
  } else {
    size_t inner = 1;
    for (int k = 1; k < Dimensions; ++k) {
      inner *= dimensions[k];
    }
    if (out.begin(static_cast<long long>(dimensions[0]))) {
      for (size_t k = 0; k < dimensions[0] && out.item(static_cast<long long>(k)); ++k) {
        put_flat<T, Dimensions - 1>(out, first + k * inner, dimensions + 1);
        out.close();
      }
    }
    out.end();
  }
}

template <class T, int Dimensions>
void put_runtime_array(Out& out, const Variable& variable) {
  put_flat<T, Dimensions>(out, static_cast<const T*>(variable.address), variable.dimensions);
}

// Lines (below 65536) with a breakpoint, as the page set them at the last stop.
inline constexpr size_t line_count = 65536;
inline unsigned char breakpoints[line_count];
// A statement stops where the depth of calls is below `target`, or at `target` in call
// `target_call` (any call there when 0): none until main begins, each one after Into, those of
// the same call or its callers after Next, of its caller after Out.
inline int target = -1;
inline unsigned long long target_call = 0;
// After Out, the caller, which stops at its own end if it reaches no statement first.
inline unsigned long long out_call = 0;
inline int depth = 0;
inline unsigned long long calls = 0;

}  // namespace __stepping

// The page is told where the depth of calls is kept, as main begins (stepping.cpp).
void __step_begin();

// The frame of one call, from its start to its end, in the chain of calls from main.
struct __step_frame {
  inline static __step_frame* top = nullptr;
  const char* name;
  int line = 0;  // of the statement it is at, or at which it called the one above it
  __step_frame* caller;
  unsigned long long id;
  const __stepping::Variable* globals;  // those in scope in the function, ended by one without name

  __step_frame(const char* function, int is_main, const __stepping::Variable* in_scope)
      : name(function), caller(top), id(++__stepping::calls), globals(in_scope) {
    top = this;
    ++__stepping::depth;
    if (is_main != 0 && caller == nullptr) {
      __stepping::target = 1 << 30;  // a run begins paused at main's first statement
      __step_begin();
    }
  }
  ~__step_frame();
  __step_frame(const __step_frame&) = delete;
  __step_frame& operator=(const __step_frame&) = delete;
};

template <class T>
constexpr __stepping::Variable __step_var(const char* name, char kind, const T* address) {
  return {name, kind, &__stepping::put_at<T>, address, {}};
}

// An array whose size is known at run time only: its first element, then its sizes.
template <class T, class... Sizes>
__stepping::Variable __step_var(const char* name, char kind, const T* first, Sizes... sizes) {
  if constexpr (sizeof...(Sizes) > 4) {
    return {name, kind, nullptr, first, {}};
  } else {
    return {name,
            kind,
            &__stepping::put_runtime_array<T, sizeof...(Sizes)>,
            first,
            {static_cast<__stepping::size_t>(sizes)...}};
  }
}

// Before each statement: whether it stops there.
inline bool __step_stops(int line) {
  __step_frame::top->line = line;
  return __stepping::depth < __stepping::target ||
         (__stepping::depth == __stepping::target &&
          (__stepping::target_call == 0 || __step_frame::top->id == __stepping::target_call)) ||
         __stepping::breakpoints[static_cast<unsigned>(line) & 0xffff] != 0;
}

// A stop, with the variables in scope (a list ended by one without name): the report to the
// page, and the command it answers with.
void __step_report(int line, const __stepping::Variable* variables);

template <class... Variables>
[[gnu::noinline]] void __step_pause(int line, const Variables&... variables) {
  const __stepping::Variable list[] = {variables..., {}};
  __step_report(line, list);
}

inline __step_frame::~__step_frame() {
  if (id == __stepping::out_call) {
    // Out returned here and nothing of this call was left to stop at: it stops at its end.
    __step_report(line, nullptr);
  }
  top = caller;
  --__stepping::depth;
}
