// A strong, do-nothing _Unwind_Resume. Linked ahead of the exception
// runtime, it takes every cleanup's resume, as a fallback that won the link
// would: the exception then never reaches its handler.
extern "C" void _Unwind_Resume(void*) {}
