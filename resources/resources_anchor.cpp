// The pictures live in the resource object linked with this library; it has no code of its own.
