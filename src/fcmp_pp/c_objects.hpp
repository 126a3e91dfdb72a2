// The heap objects the C interface hands to hosts: made through the fatal
// allocation path, and on release destroyed (each type wipes its secrets),
// zero-filled as a whole and freed. A null object is ignored on release.
#pragma once

#include <new>
#include <utility>

#include "platform/memory.h"
#include "platform/os.h"

namespace fcmp::c_interface {

template <typename T, typename... Args>
T* new_object(Args&&... args) {
  void* storage = heap_alloc_or_die(sizeof(T));
  return new (storage) T{std::forward<Args>(args)...};
}

template <typename T>
void delete_object(T* object) {
  if (object == nullptr) return;
  object->~T();
  secure_wipe(object, sizeof(T));
  os::heap_free(object);
}

}  // namespace fcmp::c_interface
