# The suites that build a guarded lab on the test server make roles, memberships and row policies,
# which belong to the whole server: store_serversecurity compares them before and after each
# attack it tries, so the two never run at once.
if(TEST students_guardedregistry AND TEST store_serversecurity)
  set_tests_properties(students_guardedregistry store_serversecurity PROPERTIES RESOURCE_LOCK guarded_lab_roles)
endif()
