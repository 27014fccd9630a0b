// Every named control of the window, with what it is. Included by ControlName.h inside namespace
// Ctl (each line becomes a ControlName constant) and by ControlName.cpp (the list of known names);
// not meant to be included anywhere else.
// VENDRIX_CONTROL(x): the control x; VENDRIX_CONTROL_AS(id, "name"): a name that is no C++
// identifier; VENDRIX_FAMILY(id, "prefix", first, last): numbered elements, see ControlName::numbered.

// The window
VENDRIX_CONTROL(Form1)     // the main window
VENDRIX_CONTROL(MainMenu1) // menu bar
VENDRIX_CONTROL(N1)        // menu "Файл"
VENDRIX_CONTROL(N2)        // menu item "Выход"
VENDRIX_CONTROL(N3)        // menu "Если есть проблемы - жми сюда!"
VENDRIX_CONTROL(N4)        // menu item "Помощь"
VENDRIX_CONTROL(N5)        // menu item "О программе"
VENDRIX_CONTROL(pgcn)      // page control of the five tabs
VENDRIX_CONTROL(tbsh3)     // tab "Ученик": the students
VENDRIX_CONTROL(tbsh1)     // tab "Работа": the lesson
VENDRIX_CONTROL(tbsh2)     // tab "Статистика": keyboard map and assessment
VENDRIX_CONTROL(tbsh4)     // tab "Развернутая статистика": per-character tables
VENDRIX_CONTROL(tbsh5)     // tab "Статистика по дням": per-day table
VENDRIX_CONTROL(stbar1)    // status bar
VENDRIX_CONTROL_AS(stbar1Student, "stbar1:0") // status panel: the student's name
VENDRIX_CONTROL_AS(stbar1Lesson, "stbar1:1")  // status panel: exercise number or "Текст "
VENDRIX_CONTROL_AS(stbar1Norms, "stbar1:2")   // status panel: the student's norms
VENDRIX_CONTROL_AS(stbar1Today, "stbar1:3")   // status panel: today's typing time
VENDRIX_FAMILY(stbar1Panel, "stbar1:", 0, 3)  // status panels by number

// Lesson-progress panel
VENDRIX_CONTROL(grbxHod) // the panel "Ход урока"
VENDRIX_CONTROL(Label7)  // lesson time
VENDRIX_CONTROL(Label9)  // average speed, characters per minute
VENDRIX_CONTROL(Label4)  // characters in the exercise text
VENDRIX_CONTROL(Label3)  // characters typed correctly
VENDRIX_CONTROL(Label5)  // errors so far
VENDRIX_CONTROL(Label6)  // reaction time, seconds
VENDRIX_CONTROL(Label8)  // arrhythmia, percent
VENDRIX_CONTROL(p7)      // arrhythmia bar of 100 segments

// Tab tbsh3: students
VENDRIX_CONTROL(dbcngriduser)                               // student list
VENDRIX_CONTROL(dbeduser)                                   // student list: name
VENDRIX_CONTROL(dbedskorost)                                // student list: speed norm
VENDRIX_CONTROL(dbedAritm)                                  // student list: arrhythmia norm
VENDRIX_CONTROL(dbedError)                                  // student list: error norm
VENDRIX_CONTROL(dbedurok)                                   // student list: exercise number
VENDRIX_FAMILY(dbcngriduserPanel, "dbcngriduser:", 0, 3)    // student list: record panel by row
VENDRIX_FAMILY(dbeduserRow, "dbeduser:", 0, 3)              // student list: name in a row
VENDRIX_FAMILY(dbedskorostRow, "dbedskorost:", 0, 3)        // student list: speed norm in a row
VENDRIX_FAMILY(dbedAritmRow, "dbedAritm:", 0, 3)            // student list: arrhythmia norm in a row
VENDRIX_FAMILY(dbedErrorRow, "dbedError:", 0, 3)            // student list: error norm in a row
VENDRIX_FAMILY(dbedurokRow, "dbedurok:", 0, 3)              // student list: exercise number in a row
VENDRIX_CONTROL(DBNavigator2)                               // record navigator of the student list
VENDRIX_CONTROL_AS(DBNavigator2First, "DBNavigator2.First") // navigator: first student
VENDRIX_CONTROL_AS(DBNavigator2Prior, "DBNavigator2.Prior") // navigator: previous student
VENDRIX_CONTROL_AS(DBNavigator2Next, "DBNavigator2.Next")   // navigator: next student
VENDRIX_CONTROL_AS(DBNavigator2Last, "DBNavigator2.Last")   // navigator: last student
VENDRIX_CONTROL(lbUser)                                     // the selected student's name
VENDRIX_CONTROL(edpsw)                                      // password entry
VENDRIX_CONTROL(btnGo)                                      // button "Начать урок"
VENDRIX_CONTROL(btnDeleteuser) // button "Удалить пользователя"
VENDRIX_CONTROL(btnLoad)       // button "Загрузить из файла"
VENDRIX_CONTROL(btnStat)       // button "Смотреть статистику"
VENDRIX_CONTROL(grbxReg)       // box "Регистрация нового пользователя"
VENDRIX_CONTROL(eduser)        // registration: name
VENDRIX_CONTROL(spedSkorost)   // registration: speed norm
VENDRIX_CONTROL(spedAritm)     // registration: arrhythmia norm
VENDRIX_CONTROL(spedError)     // registration: error norm
VENDRIX_CONTROL(edPassword)    // registration: password
VENDRIX_CONTROL(btnReg)        // button "Зарегистрировать"
VENDRIX_CONTROL(Label2)        // number of students

// Tab tbsh1: the lesson
VENDRIX_CONTROL(retext)     // exercise text
VENDRIX_CONTROL(p1)         // lesson progress bar
VENDRIX_CONTROL(re)         // typing field
VENDRIX_CONTROL(re0)        // underline over the expected character
VENDRIX_CONTROL(chbxback)   // option: backspace allowed
VENDRIX_CONTROL(CheckBox1)  // option: no underline
VENDRIX_CONTROL(chbxEnter)  // option: no Enter at line ends
VENDRIX_CONTROL(chbxfont)   // option: blind typing
VENDRIX_CONTROL(chbxArt)    // option: remove artefacts
VENDRIX_CONTROL(grbxUpDown) // box of the panel position
VENDRIX_CONTROL(rbtndown)   // panel at the bottom
VENDRIX_CONTROL(rbtnup)     // panel at the top
VENDRIX_CONTROL(grbxTime)   // box "Режим таймера"
VENDRIX_CONTROL(chbxTime)   // timer mode on
VENDRIX_CONTROL(sped1)      // countdown minutes
VENDRIX_CONTROL(lblTime)    // countdown left
VENDRIX_CONTROL(btnPause)   // button "Пауза" / "Продолжить"

// The pause and the practice of weak keys
VENDRIX_CONTROL(pauseCover)   // the cover over the texts while the lesson is paused
VENDRIX_CONTROL(weakKeysLine) // the weak keys a practice was made for

// Tab tbsh2: keyboard map and assessment
VENDRIX_FAMILY(L, "L", 1, 191)    // map labels: character, clicks, errors, time of key k at 4k-3 .. 4k
VENDRIX_CONTROL(l190)             // map: errors of the space bar (L190 in lower case)
VENDRIX_FAMILY(dr, "dr", 1, 47)   // map: edge frame of key k, filled when the key is marked
VENDRIX_CONTROL(LMDDrawEdge48)    // map: frame of the space bar
VENDRIX_CONTROL(LMDDrawEdge1)     // map: frame of the legend
VENDRIX_CONTROL(LMDSimpleLabel19) // map legend: "кол-во кликов"
VENDRIX_CONTROL(LMDSimpleLabel20) // map legend: "кол-во ошибок"
VENDRIX_CONTROL(LMDSimpleLabel21) // map legend: "время реакции"
VENDRIX_CONTROL(LMDSimpleLabel22) // map: caption "Сейчас отображается -"
VENDRIX_CONTROL(lbl1)             // map: what the map shows
VENDRIX_CONTROL(btnAbsOtn)        // map: absolute or relative view
VENDRIX_CONTROL(btnTblStat)       // map: current exercise or summary
VENDRIX_CONTROL(btnShift)         // map: lower or shifted layer
VENDRIX_CONTROL(btnAddStat)       // map: add the exercise to the summary
VENDRIX_CONTROL(lb1)              // assessment: speed norm
VENDRIX_CONTROL(lb2)              // assessment: arrhythmia norm
VENDRIX_CONTROL(lb3)              // assessment: error norm
VENDRIX_CONTROL(lb4)              // assessment: speed reached
VENDRIX_CONTROL(lb5)              // assessment: arrhythmia reached
VENDRIX_CONTROL(lb6)              // assessment: share of errors reached
VENDRIX_CONTROL(RichEdit1)        // assessment: the verdict
VENDRIX_CONTROL(confusionsLine)   // assessment: the three most frequent confusions
VENDRIX_CONTROL(practiceButton)   // button "Тренировать слабые места"

// Tab tbsh4: per-character tables
VENDRIX_CONTROL(gr)                                     // summary table (bukva.db)
VENDRIX_CONTROL(gr2)                                    // current exercise table (bukva2.db)
VENDRIX_CONTROL(Memo1)                                  // headings of the summary table
VENDRIX_CONTROL(Memo2)                                  // headings of the current exercise table
VENDRIX_CONTROL(Label22)                                // finger legend
VENDRIX_CONTROL(LMDGroupBox2)                           // sorts of the current exercise table
VENDRIX_CONTROL(LMDGroupBox3)                           // fingers of the current exercise table
VENDRIX_CONTROL(LMDGroupBox4)                           // sorts of the summary table
VENDRIX_CONTROL(LMDGroupBox5)                           // fingers of the summary table
VENDRIX_FAMILY(rbtn, "rbtn", 1, 9)                      // sort buttons of the current exercise table
VENDRIX_FAMILY(LMDRadioButton, "LMDRadioButton", 1, 27) // finger buttons, and the summary's sorts

// Tab tbsh5: per-day table
VENDRIX_CONTROL(gr3)     // per-day table
VENDRIX_CONTROL(Memo3)   // headings of the per-day table
VENDRIX_CONTROL(Label16) // totals: "Всего:"
VENDRIX_CONTROL(Label17) // totals: typing time
VENDRIX_CONTROL(Label18) // totals: characters
VENDRIX_CONTROL(Label19) // totals: average speed
VENDRIX_CONTROL(Label20) // totals: errors
VENDRIX_CONTROL(Label21) // totals: share of errors

// About box
VENDRIX_CONTROL(FormAbout) // the About box
VENDRIX_CONTROL(Image1)    // its icon
VENDRIX_CONTROL(Button1)   // its OK button
