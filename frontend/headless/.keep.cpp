namespace tovrin {}
