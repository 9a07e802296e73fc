// Keeps the shape fixtures' library non-empty before its first fixture lands.
