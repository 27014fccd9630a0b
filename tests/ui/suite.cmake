# The lesson-progress panel's pixels at the other scale factors (the program itself defaults to 2).
if(TEST ui_scaledpanel)
  foreach(scale 1 1.5)
    string(REPLACE "." "_" suffix ${scale})
    add_test(NAME ui_scaledpanel_${suffix} COMMAND test_ui_scaledpanel)
    set_tests_properties(ui_scaledpanel_${suffix} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QT_SCALE_FACTOR=${scale}"
      TIMEOUT 600)
  endforeach()
endif()
